        * = $1000
        .for i = 0, 2-i, nowhere
        .next
