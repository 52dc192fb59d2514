// Home of the shared test doubles' out-of-line code.
