-- The satisfaction survey service's stores of the inpatient areas: six rows
-- the admission rules choose from, each with the area's name and, once the
-- service created it, the store's identifier.
CREATE TABLE SOLUCX (
  INDICE     INTEGER NOT NULL,
  DESCRICAO  VARCHAR(40),
  SOLUCX     INTEGER,
  CONSTRAINT PK_SOLUCX PRIMARY KEY (INDICE)
);
