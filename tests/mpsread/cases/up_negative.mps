* UP -2 with no lower bound: the lower limit is minus infinity.
* min X, X >= -7: -7.
NAME          T
ROWS
 N  COST
 G  LIM
COLUMNS
    X         COST                1.   LIM                 1.
RHS
    RHS       LIM                -7.
BOUNDS
 UP BND       X                  -2.
ENDATA
