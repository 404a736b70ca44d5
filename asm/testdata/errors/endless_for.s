        * = $1000
        .for i = 0, 1, i = i+1
        .next
