* LO -5, then UP -2: -5 <= x <= -2. min X: -5.
NAME          T
ROWS
 N  COST
 G  LIM
COLUMNS
    X         COST                1.   LIM                 1.
RHS
    RHS       LIM                -7.
BOUNDS
 LO BND       X                  -5.
 UP BND       X                  -2.
ENDATA
