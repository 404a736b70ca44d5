        * = $1000
clear   .block
        ldx #0
        rts
