-- Stock record of a product in a stock room: balance and limits.
CREATE TABLE PRODSTOK (
  PRODUTO    INTEGER NOT NULL,
  STOK       INTEGER NOT NULL,
  SALDO      DOUBLE PRECISION,
  MAXSALDO   DOUBLE PRECISION,
  QTDSOLMAX  DOUBLE PRECISION,
  -- "N": not moved for orders of this stock room (transfers excepted);
  -- ATIVO "N": deactivated in this stock room.
  MOVIMENTO  CHAR(1),
  ATIVO      CHAR(1),
  RESUPRIMENTO   DOUBLE PRECISION,
  SALDOANTERIOR  DOUBLE PRECISION,
  ENTRADA        DOUBLE PRECISION,
  DEVOLUCAO      DOUBLE PRECISION,
  SAIDA          DOUBLE PRECISION,
  CONSTRAINT PK_PRODSTOK PRIMARY KEY (PRODUTO, STOK)
);
