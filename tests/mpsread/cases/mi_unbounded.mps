* MI alone, nothing below: unbounded.
NAME          T
ROWS
 N  COST
 L  LIM
COLUMNS
    X         COST                1.   LIM                 1.
RHS
    RHS       LIM                 3.
BOUNDS
 MI BND       X
ENDATA
