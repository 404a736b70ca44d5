        * = $1000
l       nop
l       rts
