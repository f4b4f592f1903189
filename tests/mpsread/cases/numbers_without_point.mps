* Values without a decimal point: 2 X >= 30 gives X = 15.
NAME          T
ROWS
 N  COST
 G  LIM
COLUMNS
    X         COST                 1   LIM                  2
RHS
    RHS       LIM                 30
BOUNDS
 UP BND       X                  100
ENDATA
