        * = $1000
        .include "defines_l.inc"
l       nop
