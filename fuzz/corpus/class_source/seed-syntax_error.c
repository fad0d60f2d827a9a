function f( { return ; }
