* An integer column with UP 3: 0 <= x <= 3. min -X: -3.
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
 UP BND       X                   3.
ENDATA
