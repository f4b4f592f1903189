* UP 3, then MI: x <= 3. min -X: -3.
NAME          T
ROWS
 N  COST
 G  LIM
COLUMNS
    X         COST               -1.   LIM                 1.
RHS
    RHS       LIM                -9.
BOUNDS
 UP BND       X                   3.
 MI BND       X
ENDATA
