* UP 0 alone fixes the column at 0. min X, X >= -7: 0.
NAME          T
ROWS
 N  COST
 G  LIM
COLUMNS
    X         COST                1.   LIM                 1.
    Y         COST                1.   LIM                 1.
RHS
    RHS       LIM                -7.
BOUNDS
 UP BND       X                   0.
ENDATA
