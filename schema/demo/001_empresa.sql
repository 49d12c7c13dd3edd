-- Demo installation: one company and the administrator.
INSERT INTO EMPRESAS (CODIGO, NOME, FANTASIA, CNPJ, ENDERECO, BAIRRO, CIDADE, UF, CEP, TELEFONE, EMAIL)
VALUES (1, 'Hospital Demonstração Ltda', 'Hospital Demonstração', '11.222.333/0001-81',
        'Rua das Acácias, 100', 'Centro', 'Belo Horizonte', 'MG', '30110-000', '(31) 3200-0000',
        'contato@hospitaldemo.example');
SET GENERATOR GEN_EMPRESAS TO 1;

INSERT INTO USUARIOS (CODIGO, NOME, ATIVO) VALUES (1, 'ADMINISTRADOR', 'S');
SET GENERATOR GEN_USUARIOS TO 1;
