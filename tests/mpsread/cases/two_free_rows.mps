* The first free row is the objective; the second is no constraint.
* min X, X >= 2: 2.
NAME          T
ROWS
 N  COST
 N  OTHER
 G  LIM
COLUMNS
    X         COST                1.   OTHER               1.
    X         LIM                 1.
RHS
    RHS       LIM                 2.
    RHS       OTHER            -100.
ENDATA
