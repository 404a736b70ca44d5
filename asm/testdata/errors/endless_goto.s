        * = $1000
n       .var 0
l       .lbl
n       .var n+1
        .goto l
