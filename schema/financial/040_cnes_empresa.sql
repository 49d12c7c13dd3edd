-- Economic activities of the company (main one and secondary ones).
CREATE TABLE CNES_EMPRESA (
  CODIGO     VARCHAR(7) NOT NULL,
  DESCRICAO  VARCHAR(60) NOT NULL,
  TIPO       CHAR(1),
  CONSTRAINT PK_CNES_EMPRESA PRIMARY KEY (CODIGO)
);
