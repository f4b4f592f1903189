* E row, b = 2, R = 4: 2 <= x <= 6. min -X: -6.
NAME          T
ROWS
 N  COST
 E  LIM
COLUMNS
    X         COST               -1.   LIM                 1.
RHS
    RHS       LIM                 2.
RANGES
    RNG       LIM                 4.
ENDATA
