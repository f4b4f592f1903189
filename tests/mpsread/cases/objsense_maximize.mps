* OBJSENSE with MAXIMIZE. max X + 2 Y, X + Y <= 4: 8.
* sense: max
NAME          T
OBJSENSE
    MAXIMIZE
ROWS
 N  COST
 L  LIM
COLUMNS
    X         COST                1.   LIM                 1.
    Y         COST                2.   LIM                 1.
RHS
    RHS       LIM                 4.
ENDATA
