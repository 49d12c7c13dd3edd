-- Products under special control (the controlled-drug receipt of a
-- prescription lists them).
ALTER TABLE PRODUTOS ADD CONTROLADO CHAR(1);
