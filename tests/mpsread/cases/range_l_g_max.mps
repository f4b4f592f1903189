* The same rows, max X + Y: 13.
* sense: max
NAME          T
OBJSENSE
    MAX
ROWS
 N  COST
 L  LIML
 G  LIMG
COLUMNS
    X         COST                1.   LIML                1.
    Y         COST                1.   LIMG                1.
RHS
    RHS       LIML               10.
    RHS       LIMG                1.
RANGES
    RNG       LIML               -3.
    RNG       LIMG               -2.
ENDATA
