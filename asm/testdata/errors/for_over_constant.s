        * = $1000
i       = 0
        .for i = 0, 3-i, i = i+1
        .next
