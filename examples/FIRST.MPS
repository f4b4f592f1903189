FIRST

ROWS
 N  PROFIT
 L  HOURS
 G  TABLEMIN
COLUMNS
    TABLES    PROFIT             12.   HOURS               3.
    TABLES    TABLEMIN            1.
    CHAIRS    PROFIT              5.   HOURS               1.
RHS
    RHS       HOURS              40.   TABLEMIN            2.
BOUNDS
 UP BND       CHAIRS             10.
ENDATA
