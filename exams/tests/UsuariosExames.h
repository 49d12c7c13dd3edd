#pragma once
// The users of the exam tests and their rights to one program: who may do
// everything there and who may only look.
#include <QtCore/QString>
#include <functional>
#include <initializer_list>

struct UsuarioExames {
    int codigo;
    const char* nome;
    const char* nomeCompleto;
    int medico;   // the linked professional, 0 for none
    bool tudo;    // include, change and delete; else he only looks
};

inline void criaUsuariosExames(const std::function<void(const QString&)>& executa, const QString& programa,
                               std::initializer_list<UsuarioExames> usuarios)
{
    int acesso = 9500;
    for (const UsuarioExames& u : usuarios) {
        executa(QStringLiteral("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, MEDICO, ATIVO) VALUES (%1, '%2', '%3', %4, 'S')")
                    .arg(u.codigo)
                    .arg(QLatin1String(u.nome), QLatin1String(u.nomeCompleto), u.medico ? QString::number(u.medico) : QStringLiteral("NULL")));
        executa(QStringLiteral("INSERT INTO ACESSOSM (ACESSO, PROGRAMA, OPERADOR, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) VALUES (%1, '%2', %3, %4, %4, %4, 'S')")
                    .arg(++acesso)
                    .arg(programa)
                    .arg(u.codigo)
                    .arg(u.tudo ? QStringLiteral("'S'") : QStringLiteral("'N'")));
    }
}
