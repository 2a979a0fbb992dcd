// The floor of start-up: a Qt WebEngine window that loads a page and does nothing else.
#include <cstdio>

#include <QApplication>
#include <QWebEngineView>

#include "devhost/engine/EngineOptions.h"

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    devhost::EngineOptions options(argv[0]);
    const QApplication application(options.count, options.arguments());

    QWebEngineView view;
    QObject::connect(&view, &QWebEngineView::loadFinished, [] { std::fputs("The page has loaded\n", stderr); });
    view.resize(1280, 720);
    view.load(QUrl::fromLocalFile(argv[1]));
    view.show();
    return QApplication::exec();
}
