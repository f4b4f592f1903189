* OBJSENSE MAX on the header card (free MPS). max X, X <= 4: 4.
* sense: max
NAME          T
OBJSENSE MAX
ROWS
 N  COST
 L  LIM
COLUMNS
    X         COST                1.   LIM                 1.
RHS
    RHS       LIM                 4.
ENDATA
