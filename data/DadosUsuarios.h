#pragma once
// Users (Vendedor), programs, access rights and the logs of entry
// and of changes.
// One area of the shared data module (data/Arquivos.h), which builds and
// owns its datasets; a file reads them through DadosUsuarios() and includes
// only the headers of the areas it reads.

#include <QtCore/QString>

namespace db {
class DataSet;
class DataSource;
class Query;
}

class TDadosUsuarios {
public:
    db::DataSet* Vendedor = nullptr;
    db::DataSource* xVendedor = nullptr;
    db::DataSet* Programa = nullptr;
    db::DataSource* xPrograma = nullptr;
    db::DataSet* Acesso = nullptr;
    db::DataSource* xAcesso = nullptr;
    db::Query* Usuarios = nullptr;
    db::DataSource* xUsuario = nullptr;
    db::Query* Acesso_Operador = nullptr;
    db::DataSet* log = nullptr;
    db::DataSet* LogEntrada = nullptr;
};

// The area of the shared data module alive now; nullptr when there is none.
TDadosUsuarios* DadosUsuarios();
// The logged-in user's name (Vendedor's A_NOME, trimmed), as prints sign with
// it; empty without a session.
QString NomeUsuarioLogado();
