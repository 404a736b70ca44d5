        * = $1000
n       .var 2
l       .lbl
n       .var n-1
        .if n
        .goto l
        .endif
l       .lbl
