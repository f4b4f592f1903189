* Values with exponents and many digits. min X: 1.25E-3 + 0.333.
NAME          T
ROWS
 N  COST
 G  LIM
COLUMNS
    X         COST             1.0E0   LIM               1.E3
    Y         COST                1.   LIM                 1.
RHS
    RHS       LIM               1.25
BOUNDS
 FX BND       Y          0.333333333
ENDATA
