* An integer column with LO 2: the bound replaces the default.
* min -X, X <= 5.
NAME          T
ROWS
 N  COST
 L  LIM
COLUMNS
    MARKER                 'MARKER'                 'INTORG'
    X         COST               -1.   LIM                 1.
    MARKER                 'MARKER'                 'INTEND'
RHS
    RHS       LIM                 5.
BOUNDS
 LO BND       X                   2.
ENDATA
