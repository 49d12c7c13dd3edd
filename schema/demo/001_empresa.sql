-- Demo installation: one company and the administrator.
INSERT INTO EMPRESAS (RAZAOSOCIAL, APELIDO, CODIGO, CNPJ, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, CEP, TELEFONE, EMAIL, TIPOEMPRESA)
VALUES ('Hospital Demonstração Ltda', 'Hospital Demo', 1, '11.222.333/0001-81', 'Rua das Acácias', '100', 'Centro',
        'Belo Horizonte', 'MG', '30110000', '3132000000', 'contato@hospitaldemo.example', '0');
SET GENERATOR GEN_EMPRESAS TO 1;

-- The administrator's account runs until far ahead and holds the personal data
-- the personal-data window asks for, so the first login goes straight in.
INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO, EXPIRA, BARRAPROG,
                      ENDERECO, BAIRRO, CIDADE, UF, CEP, TELEFONE1, CELULAR, EMAIL)
VALUES (1, 'ADMINISTRADOR', 'ADMINISTRADOR', 'ADMIN', 'S', '2099-12-31', 'S',
        'Rua das Acácias, 100', 'Centro', 'Belo Horizonte', 'MG', '30110000', '3132000000', '31990000000',
        'admin@hospitaldemo.example');
SET GENERATOR GEN_USUARIO TO 1;

-- The applications that share the database (the login log's filter).
INSERT INTO SISTEMA (NOME) VALUES ('Vantelo');
INSERT INTO SISTEMA (NOME) VALUES ('Financeiro');
