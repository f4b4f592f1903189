* Two integer columns, a bound for one: the other keeps [0, 1].
* min -X - Y: -3 - 1.
NAME          T
ROWS
 N  COST
 L  LIM
COLUMNS
    MARKER                 'MARKER'                 'INTORG'
    X         COST               -1.   LIM                 1.
    Y         COST               -1.   LIM                 1.
    MARKER                 'MARKER'                 'INTEND'
RHS
    RHS       LIM                10.
BOUNDS
 UP BND       X                   3.
ENDATA
