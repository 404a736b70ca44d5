        * = $1000
        .byte 1
        .include "too_large.inc"
        .byte 400
