// Standard output sent to standard error for a while: the IT loader prints the title of the file it
// refuses, which must not land inside trmplay's JSON.
#ifndef TRMPLAY_STDOUT_ASIDE_H
#define TRMPLAY_STDOUT_ASIDE_H

class StdoutAside {
  public:
    StdoutAside();
    ~StdoutAside();
    StdoutAside(const StdoutAside &) = delete;
    StdoutAside &operator=(const StdoutAside &) = delete;

  private:
    int saved_; // the real standard output, -1 when it could not be kept
};

#endif
