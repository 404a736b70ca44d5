        * = $1000
        .for i = 0, 3-i
        .next
