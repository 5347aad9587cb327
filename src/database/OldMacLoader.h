// The loaders of the older Macintosh 2D drawing ('ZSKD') and 3D model ('ZSKV', 'OSKV') files,
// through which the document imports them. Their readers belong to the exchange formats, which
// this build does not have: initialising a loader says so and fails, and nothing is imported.
#pragma once

class TZunFile;

class KnowLoader {
 public:
  KnowLoader() = default;
  virtual ~KnowLoader() = default;
  KnowLoader(const KnowLoader&) = delete;
  KnowLoader& operator=(const KnowLoader&) = delete;

  // True once the loader has read its file and holds objects to import.
  bool IsLoaded() const { return fLoaded; }

 protected:
  bool fLoaded = false;
};

class Old2DMacLoader : public KnowLoader {
 public:
  // Reads the file; 0 on success. This build: message 453, -1.
  short IOld2DMacLoader(TZunFile* file);
};

class Old3DMacLoader : public KnowLoader {
 public:
  short IOld3DMacLoader(TZunFile* file);
};
