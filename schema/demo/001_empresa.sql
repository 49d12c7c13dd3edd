-- Demo installation: one company and the administrator.
INSERT INTO EMPRESAS (RAZAOSOCIAL, APELIDO, CODIGO, CNPJ, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, CEP, TELEFONE, EMAIL, TIPOEMPRESA)
VALUES ('Hospital Demonstração Ltda', 'Hospital Demo', 1, '11.222.333/0001-81', 'Rua das Acácias', '100', 'Centro',
        'Belo Horizonte', 'MG', '30110000', '3132000000', 'contato@hospitaldemo.example', '0');
SET GENERATOR GEN_EMPRESAS TO 1;

INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO) VALUES (1, 'ADMINISTRADOR', 'ADMINISTRADOR', 'ADMIN', 'S');
SET GENERATOR GEN_USUARIO TO 1;
