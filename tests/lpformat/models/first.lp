\ a first model
Maximize
 profit: 12 tables + 5 chairs
Subject To
 hours: 3 tables + chairs <= 40
 tmin: tables >= 2
Bounds
 chairs <= 10
General
 tables
End
