* MI, then UP 3: x <= 3. min X, X >= -9: -9.
NAME          T
ROWS
 N  COST
 G  LIM
COLUMNS
    X         COST                1.   LIM                 1.
RHS
    RHS       LIM                -9.
BOUNDS
 MI BND       X
 UP BND       X                   3.
ENDATA
