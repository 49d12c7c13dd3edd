-- Companies (units) of the installation. The colour columns hold colour
-- names or $00BBGGRR numbers, as the windows store them.
CREATE GENERATOR GEN_EMPRESAS;

CREATE TABLE EMPRESAS (
  CODIGO        INTEGER NOT NULL,
  NOME          VARCHAR(100) NOT NULL,
  FANTASIA      VARCHAR(100),
  CNPJ          VARCHAR(18),
  ENDERECO      VARCHAR(100),
  BAIRRO        VARCHAR(60),
  CIDADE        VARCHAR(60),
  UF            CHAR(2),
  CEP           VARCHAR(9),
  TELEFONE      VARCHAR(20),
  EMAIL         VARCHAR(100),
  CORDBGRID     VARCHAR(30),
  CORDBGRIDTIT  VARCHAR(30),
  CORTITULO     VARCHAR(30),
  CORSELECAO    VARCHAR(30),
  CONSTRAINT PK_EMPRESAS PRIMARY KEY (CODIGO)
);
