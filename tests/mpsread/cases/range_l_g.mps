* L row b = 10, R = -3: [7, 10]; G row b = 1, R = -2: [1, 3].
* min X + Y: 8; X and Y also bounded above by the rows.
NAME          T
ROWS
 N  COST
 L  LIML
 G  LIMG
 L  CAP
COLUMNS
    X         COST                1.   LIML                1.
    X         CAP                 1.
    Y         COST                1.   LIMG                1.
    Y         CAP                 1.
RHS
    RHS       LIML               10.
    RHS       LIMG                1.
    RHS       CAP               100.
RANGES
    RNG       LIML               -3.
    RNG       LIMG               -2.
ENDATA
