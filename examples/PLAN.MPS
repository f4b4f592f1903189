PLAN

ROWS
 N  PROFIT
 N  COST2
 L  LABOUR
 L  MACHINE
 L  MATERIAL
 G  DEMAND
COLUMNS
    X1        PROFIT             -5.   COST2               1.
    X1        LABOUR              2.   MACHINE             4.
    X1        MATERIAL            3.   DEMAND              1.
    X2        PROFIT             -4.   COST2               2.
    X2        LABOUR              3.   MACHINE             1.
    X2        MATERIAL            4.   DEMAND              1.
    X3        PROFIT             -3.   COST2               1.
    X3        LABOUR              1.   MACHINE             2.
    X3        MATERIAL            2.   DEMAND              1.
RHS
    RHS1      LABOUR              5.   MACHINE            11.
    RHS1      MATERIAL            8.   DEMAND              1.
    DELTA     LABOUR              1.   MATERIAL            1.
BOUNDS
 UP BND       X3                  4.
ENDATA
