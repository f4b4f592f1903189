* PL: no upper limit, lower kept; FX 3. min -X + Y, X + Y <= 10: -7 + 3.
NAME          T
ROWS
 N  COST
 L  LIM
COLUMNS
    X         COST               -1.   LIM                 1.
    Y         COST                1.   LIM                 1.
RHS
    RHS       LIM                10.
BOUNDS
 PL BND       X
 FX BND       Y                   3.
ENDATA
