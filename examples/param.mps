PARAM

ROWS
 N  COST
 N  PROFIT
 L  LIM1
 L  LIM2
 G  LIM3
COLUMNS
    X1        COST              -3.0   PROFIT             1.0
    X1        LIM1               1.0   LIM2               1.0
    X2        COST              -2.0   PROFIT            -1.0
    X2        LIM1               1.0   LIM3               1.0
    X3        COST              -4.0   LIM1               1.0
    X3        LIM2               3.0
RHS
    RHS1      LIM1              10.0   LIM2              12.0
    RHS1      LIM3               1.0
    RHS2      LIM1               1.0   LIM2              -1.0
    RHS2      LIM3               0.5
BOUNDS
 UP BND       X2                 8.0
ENDATA
