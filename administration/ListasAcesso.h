#pragma once
// The printed lists of the access control and of the users registry: rights
// per user, profiles with their rights, the holders of one program, the
// active users by department and one user's logins. Each form heads its
// pages with the company and closes them with time, date, page, the logged
// user's name and its identifier; a query without rows prints no page.
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <memory>

#include "platform/report/Page.h"

class QColor;
namespace db {
class Query;
}
namespace report {
class Band;
class Report;
struct Document;
}

namespace listasacesso {

// How the administration's printed lists and mail prints frame their pages.
struct Moldura {
    double alturaTitulo = 8;       // header height under the company's block
    bool rodapeColorido = false;   // the footer band filled with the colour
    bool usuarioColorido = false;  // the logged user's name in the colour
    bool empresaColorida = true;   // the company's name in the colour
};

// Page header with the company and the title, page footer with time, date,
// page, the logged user's name, the identifier and the company's name, the
// line over it in `cor`. The width of the page's body; the header band in
// `cabecalho` when asked for.
double moldura(report::Report& r, const QString& titulo, report::Orientation orientacao, const QString& identificador, const QColor& cor,
               const Moldura& m = {}, report::Band** cabecalho = nullptr);

}  // namespace listasacesso

// "Listagem de Acesso por Usuário": one group per user.
class TListaAcesso {
public:
    TListaAcesso();
    ~TListaAcesso();
    // The rights of the user; 0: of every user (OPERADOR > 0).
    report::Document layout(int operador);
    db::Query* Consulta = nullptr;

private:
    std::unique_ptr<db::Query> m_consulta, m_usuario;
    std::unique_ptr<report::Report> m_relatorio;
};

// "Listagem de Perfil de Usuários": each profile with its rights.
class TListaPerfil {
public:
    TListaPerfil();
    ~TListaPerfil();
    report::Document layout();

private:
    std::unique_ptr<db::Query> m_perfis, m_rotinas;
    std::unique_ptr<report::Report> m_relatorio;
};

// "Listagem de Usuários com Acesso a Tela": the holders of one program.
class TListaAcesso2 {
public:
    TListaAcesso2();
    ~TListaAcesso2();
    report::Document layout(const QString& programa);

private:
    QString m_programa;
    std::unique_ptr<db::Query> m_consulta;
    std::unique_ptr<report::Report> m_relatorio;
};

// "Usuários por Departamento": the active users, one group per department.
class TListaUserDepto {
public:
    TListaUserDepto();
    ~TListaUserDepto();
    // The department's active users; a negative code: every department's.
    report::Document layout(int depto);

private:
    std::unique_ptr<db::Query> m_consulta;
    std::unique_ptr<report::Report> m_relatorio;
};

// "Lista de Log de Usuário": one user's logins in a period, by day;
// identical rows print once.
class TListaLogUser {
public:
    TListaLogUser();
    ~TListaLogUser();
    // sistema empty or "Todos": every application.
    report::Document layout(int usuario, const QDateTime& de, const QDateTime& ate, const QString& sistema);

private:
    std::unique_ptr<db::Query> m_consulta;
    std::unique_ptr<report::Report> m_relatorio;
};

// "Listagem de Aniversariantes": people by birth month and day, numbered
// within each month. The opener gives the query (columns CODIGO, A_NOME,
// TELEFONE1, TELEFONE2, NASCIMENTO, MES, DIA, EMAIL): the users window its
// users, the professionals registry its professionals.
class TListaUserNasc {
public:
    TListaUserNasc();
    ~TListaUserNasc();
    report::Document layout(const QString& consulta);
    // The query of the users window.
    static QString ConsultaUsuarios();

private:
    std::unique_ptr<db::Query> m_consulta;
    std::unique_ptr<report::Report> m_relatorio;
    int m_numero = 0;
};
