* BV: 0 <= x <= 1. min -X: -1.
NAME          T
ROWS
 N  COST
 L  LIM
COLUMNS
    X         COST               -1.   LIM                 1.
RHS
    RHS       LIM                 5.
BOUNDS
 BV BND       X
ENDATA
