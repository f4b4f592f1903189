* LO 5 and a row X <= 3: infeasible.
NAME          T
ROWS
 N  COST
 L  LIM
COLUMNS
    X         COST                1.   LIM                 1.
RHS
    RHS       LIM                 3.
BOUNDS
 LO BND       X                   5.
ENDATA
