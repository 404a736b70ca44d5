        * = $1000
m       .macro
        nop
