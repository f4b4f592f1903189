* MI alone: the lower limit is minus infinity, no upper limit (not x <= 0).
* min -X, X <= 3: -3.
NAME          T
ROWS
 N  COST
 L  LIM
COLUMNS
    X         COST               -1.   LIM                 1.
RHS
    RHS       LIM                 3.
BOUNDS
 MI BND       X
ENDATA
