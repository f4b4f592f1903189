* An integer column with no bound: 0 <= x <= 1. min -X - Y: -1 - 4.
NAME          T
ROWS
 N  COST
 L  LIM
COLUMNS
    MARKER                 'MARKER'                 'INTORG'
    X         COST               -1.   LIM                 1.
    MARKER                 'MARKER'                 'INTEND'
    Y         COST               -1.   LIM                 1.
RHS
    RHS       LIM                 5.
ENDATA
