* LI 1 and UI 4: 1 <= x <= 4. min -X + Y: -4 + 1.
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
 LI BND       X                   1.
 UI BND       X                   4.
 LI BND       Y                   1.
ENDATA
