        * = $1000
        .for i = 0, 2-i, i = i+1
        nop
