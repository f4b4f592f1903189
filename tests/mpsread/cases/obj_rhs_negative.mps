* An RHS of -5 on the objective: the constant +5. min X, X >= 2: 7.
NAME          T
ROWS
 N  COST
 G  LIM
COLUMNS
    X         COST                1.   LIM                 1.
RHS
    RHS       LIM                 2.
    RHS       COST               -5.
ENDATA
