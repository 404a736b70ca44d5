        * = $1000
l       nop
l       .var 2
