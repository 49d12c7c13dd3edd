#pragma once
// The program's data modules on a new database made from schema/, for the
// benchmarks that run the system's own rules: a temporary folder holding the
// database, instalacao.ini and a config.ini pointing at it; the connection
// and shared data modules; the parameter cache; and a responder that answers
// every message (counting them), so that nothing waits for a user.
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <memory>
#include <optional>

#include "data/Parametros.h"
#include "platform/ui/Messages.h"

class TDados;
class TSGBD;

namespace bench {

class RespostasBench : public ui::Responder {
public:
    int mensagens = 0;
    ui::Answer message(ui::MsgKind, const QString&, ui::Buttons b, const QString&) override;
    std::optional<QString> input(const QString&, const QString&, const QString&, bool) override;
};

struct Programa {
    // `arquivo`: the database file's name inside the temporary folder;
    // `estoque`: a stock database beside it (estoque.fdb), made from schema/stock.
    explicit Programa(const QString& arquivo, bool estoque = false);
    ~Programa();
    Programa(const Programa&) = delete;
    Programa& operator=(const Programa&) = delete;

    QTemporaryDir dir;
    QString banco;
    QString bancoEstoque;  // empty without a stock database
    RespostasBench respostas;
    CacheParametros cache;
    std::unique_ptr<TSGBD> sgbd;
    std::unique_ptr<TDados> dados;
};

}  // namespace bench
