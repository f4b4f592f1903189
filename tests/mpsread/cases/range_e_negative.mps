* E row, b = 2, R = -4: -2 <= x <= 2. X free, min X: -2.
NAME          T
ROWS
 N  COST
 E  LIM
COLUMNS
    X         COST                1.   LIM                 1.
RHS
    RHS       LIM                 2.
RANGES
    RNG       LIM                -4.
BOUNDS
 FR BND       X
ENDATA
